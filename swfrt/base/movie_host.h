#ifndef SWFRT_BASE_MOVIE_HOST_H
#define SWFRT_BASE_MOVIE_HOST_H

namespace swfrt
{

class movie_definition_sub;

//! What a movie being read needs of the player that owns it: other movies for ImportAssets and
//! the working directory they may lie under. The player implements it.
class movie_host
{
public:
	virtual ~movie_host() {}
	//! The movie of the url, read through the player's library (which keeps it), or null.
	virtual movie_definition_sub* create_movie(const char* url) = 0;
	virtual const char* get_workdir() const = 0;
};

} // namespace swfrt

#endif
