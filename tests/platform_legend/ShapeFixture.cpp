// The shapefile writer of the map tests, built into this test program too.
#include "../platform_map/ShapeFixture.cpp"
