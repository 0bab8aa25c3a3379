// Writes seed inputs for the HTTP reply fuzz target: the tests' canned
// service replies, well-formed and hostile, one file each.
//
//   http_reply_seeds OUTDIR
#include <cstdio>
#include <string>

#include "tests/support/HttpCannedReplies.h"
#include "tools/WriteBytes.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const CannedHttpReply& reply : cannedHttpReplies()) {
        const std::string path = std::string(argv[1]) + "/" + reply.name;
        if (!writeBytesToFile(path, reply.bytes.data(), reply.bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
