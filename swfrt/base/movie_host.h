#ifndef SWFRT_BASE_MOVIE_HOST_H
#define SWFRT_BASE_MOVIE_HOST_H

namespace swfrt
{

class character;
class movie_def_impl;
class movie_definition_sub;
class root;

//! What a movie needs of the player that owns it: other movies for ImportAssets and the working
//! directory they may lie under, and the running instances of its timelines. The player
//! implements it.
class movie_host
{
public:
	virtual ~movie_host() {}
	//! The movie of the url, read through the player's library (which keeps it), or null.
	virtual movie_definition_sub* create_movie(const char* url) = 0;
	virtual const char* get_workdir() const = 0;
	//! A new root of the movie with its root movie clip; the caller takes the first reference.
	virtual root* create_root(movie_def_impl* def) = 0;
	//! The root movie clip runs the tags of its first frame.
	virtual void start_root(root* r) = 0;
	//! A movie clip of def under parent; the caller takes the first reference.
	virtual character* create_sprite_character(movie_definition_sub* def, character* parent, int id) = 0;
};

} // namespace swfrt

#endif
