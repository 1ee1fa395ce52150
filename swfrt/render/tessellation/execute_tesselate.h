#ifndef SWFRT_RENDER_EXECUTE_TESSELATE_H
#define SWFRT_RENDER_EXECUTE_TESSELATE_H

namespace swfrt
{

class mesh_set;
class shape_character_def;

//! Builds the set through GLU: each fill style's outline becomes an indexed triangle list (odd
//! winding), each stroke a line strip; a new layer begins at every sub-shape boundary.
void execute_tesselate(mesh_set* set, const shape_character_def* shape, float tolerance);

} // namespace swfrt

#endif
