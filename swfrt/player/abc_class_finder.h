#ifndef SWFRT_PLAYER_ABC_CLASS_FINDER_H
#define SWFRT_PLAYER_ABC_CLASS_FINDER_H

namespace swfrt
{

class as_function;
class character;
class movie_def_impl;

//! The ActionScript 3 constructor of the character's symbol class (the movie's own class for
//! a root, id -1), found by the class name in the movie's byte code block; null without one.
as_function* find_abc_class_constructor(movie_def_impl* def, character* ch);

} // namespace swfrt

#endif
