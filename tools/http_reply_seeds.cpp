// Writes seed inputs for the HTTP reply fuzz target: the tests' canned
// service replies, well-formed and hostile, one file each.
//
//   http_reply_seeds OUTDIR
#include <cstdio>
#include <string>

#include "tests/support/HttpCannedReplies.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const CannedHttpReply& reply : cannedHttpReplies()) {
        const std::string path = std::string(argv[1]) + "/" + reply.name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(reply.bytes.data(), 1, reply.bytes.size(), file) != reply.bytes.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
