#ifndef SWFRT_RENDER_TEXT_LOADERS_H
#define SWFRT_RENDER_TEXT_LOADERS_H

namespace swfrt
{

class edit_text_character_def;
class movie_definition_sub;
class stream;

//! Puts the text readers into the movie reader's tag table (DefineText 11, DefineText2 33,
//! DefineEditText 37, CSMTextSettings 74) and gives text fields the renderer's layout engine.
//! Call it after the table is filled and before movies are read.
void register_text_loaders();

void text_tag_loader(stream* in, int tag_type, movie_definition_sub* m);
void edit_text_tag_loader(stream* in, int tag_type, movie_definition_sub* m);
//! The CSM settings of the static or edit text named by the tag's id; other ids are skipped.
void csm_textsetting_tag_loader(stream* in, int tag_type, movie_definition_sub* m);
//! The DefineEditText body after the character id.
void read_edit_text_tag(stream* in, edit_text_character_def& def);

} // namespace swfrt

#endif
