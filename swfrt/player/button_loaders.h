#ifndef SWFRT_PLAYER_BUTTON_LOADERS_H
#define SWFRT_PLAYER_BUTTON_LOADERS_H

namespace swfrt
{

class movie_definition_sub;
class stream;

//! DefineButton (7) and DefineButton2 (34): a button definition under the tag's character id.
void define_button_loader(stream* in, int tag_type, movie_definition_sub* m);
//! DefineButtonSound (17): the sounds of a button defined earlier; any other id is refused.
void define_button_sound_loader(stream* in, int tag_type, movie_definition_sub* m);
//! Movies read after this call keep their buttons.
void register_button_loaders();

} // namespace swfrt

#endif
