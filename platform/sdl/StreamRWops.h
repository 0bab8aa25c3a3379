#pragma once

class BasicIO;
struct SDL_RWops;

// Makes `ops` read, write and seek through `stream`, which must outlive every
// use of `ops`. Closing `ops` leaves the stream open and undeleted: the
// caller keeps owning both. Reads and writes answer whole objects.
void bindStreamRWops(SDL_RWops& ops, BasicIO& stream);
