#ifndef SWFRT_RENDER_FONT_LOADERS_H
#define SWFRT_RENDER_FONT_LOADERS_H

namespace swfrt
{

class movie_definition_sub;
class stream;

//! Puts the font readers into the movie reader's tag table: DefineFont, DefineFont2 and
//! DefineFont3 (tags 10, 48, 75), DefineFontInfo and DefineFontInfo2 (13, 62) and
//! DefineFontAlignZones (73). Call it after the table is filled and before movies are read.
void register_font_loaders();

//! A new font under the tag's id, for the movie's player.
void font_tag_loader(stream* in, int tag_type, movie_definition_sub* m);
//! The font named by the tag's id reads the rest; an unknown id is logged and skipped.
void font_info_tag_loader(stream* in, int tag_type, movie_definition_sub* m);
void font_alignzones_tag_loader(stream* in, int tag_type, movie_definition_sub* m);
//! DefineFontName: renames a font read before; the copyright text is read past.
void font_name_tag_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace swfrt

#endif
