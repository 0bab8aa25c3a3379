#pragma once
// Raises a dump stream's indent for the lines a map object adds below its
// scriptable dump, and puts it back at the end of the scope.

#include "foundation/BasicIO.h"

namespace G2 {

class DumpIndent {
public:
    explicit DumpIndent(BasicIO* stream) : m_stream(stream)
    {
        if (m_stream)
            m_stream->m_indent += 2;
    }
    ~DumpIndent()
    {
        if (m_stream)
            m_stream->m_indent -= 2;
    }
    DumpIndent(const DumpIndent&) = delete;
    DumpIndent& operator=(const DumpIndent&) = delete;

private:
    BasicIO* m_stream;
};

} // namespace G2
