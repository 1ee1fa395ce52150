#ifndef KV_TESTS_SWFRT_RENDER_SHAPEBUILDERS_H
#define KV_TESTS_SWFRT_RENDER_SHAPEBUILDERS_H

#include <vector>

#include "swfrt/render/shapes/shape_character_def.h"

namespace shapetest
{

//! A closed polygon path of the shape with 1-based styles (0 none).
void addPolygon(swfrt::shape_character_def* s, const std::vector<float>& xy, int fill0, int fill1, int line);
//! A solid fill style of that colour.
void addSolidFill(swfrt::shape_character_def* s, unsigned char r, unsigned char g, unsigned char b);
void addLine(swfrt::shape_character_def* s, int width);
//! An axis-aligned rectangle drawn clockwise on screen (interior on fill 1).
void addRect(swfrt::shape_character_def* s, float x0, float y0, float x1, float y1, int fill1);
//! Sets the bound from the paths.
void fitBound(swfrt::shape_character_def* s);

} // namespace shapetest

#endif
