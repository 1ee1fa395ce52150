#ifndef SWFRT_RENDER_SHAPE_LOADERS_H
#define SWFRT_RENDER_SHAPE_LOADERS_H

namespace swfrt
{

class movie_definition_sub;
class stream;

//! Puts the shape and morph-shape readers into the movie reader's tag table (tags 2, 22, 32,
//! 83, 46 and 84). Call it after the table is filled and before movies are read.
void register_shape_loaders();

//! DefineShape 1 to 4: a shape definition under the tag's character id.
void shape_tag_loader(stream* in, int tag_type, movie_definition_sub* m);
//! DefineMorphShape and DefineMorphShape2.
void morph_shape_tag_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfrt

#endif
