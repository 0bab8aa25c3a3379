#pragma once

#include "foundation/BasicIO.h"
#include "foundation/VFS.h"
#include "foundation/ZipCodecs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Everything a stream delivers until it ends.
inline std::string readAll(BasicIO& in) {
    std::string out;
    char buffer[8192];
    for (int32_t got; (got = in.read(buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(got));
    return out;
}

// The content of a file of the domain; "<missing>" when it cannot be opened.
inline std::string readAll(IODomain& domain, const std::string& path) {
    std::unique_ptr<BasicIO> in = domain.openRead(path.c_str());
    return in ? readAll(*in) : "<missing>";
}

// A fixture with the standard drivers and zlib codecs registered and a
// domain that is unmounted after each test, which then checks that no
// virtual-file-system node was left alive.
class VfsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VFS::registerStandardDrivers();
        registerZipCodecs();
        m_baseline = VFS::liveNodeCount();
    }
    void TearDown() override {
        domain.unmountAll();
        EXPECT_EQ(VFS::liveNodeCount(), m_baseline) << "nodes left alive";
    }

    VFS::Domain domain;
    int m_baseline = 0;
};
