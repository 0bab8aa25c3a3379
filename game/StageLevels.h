#pragma once
// The level catalogue as the stage widgets see it.

#include "ui/StageWidget.h"

// The catalogue's selected and playing levels (LevelCatalogue.h) behind the
// interface stage widgets take their levels from. Lives until exit.
G2::StageLevelSource& catalogueLevels();
