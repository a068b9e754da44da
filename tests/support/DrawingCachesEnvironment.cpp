// Releases the drawing layer's font caches after the last test of a program, so that the leak
// checker sees only real leaks. Linked into every test program that draws (tavrin_test_drawing).
#include "platform/draw/DrawingCaches.h"

#include <gtest/gtest.h>

namespace {

class ReleaseDrawingCachesAtEnd : public testing::Environment {
public:
    void TearDown() override { ReleaseDrawingCaches(); }
};

const testing::Environment* const kReleaseAtEnd =
    testing::AddGlobalTestEnvironment(new ReleaseDrawingCachesAtEnd);

} // namespace
