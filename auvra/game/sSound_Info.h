#ifndef AUVRA_GAME_SSOUND_INFO_H
#define AUVRA_GAME_SSOUND_INFO_H

#include <cstdint>
#include <string>

//! One entry of the sound table: a sound's name, its id (the position of its definition in
//! the table script), the alias animation events use and the path of its WAV file.
struct sSound_Info
{
	std::string strName;
	int32_t nSoundId;
	std::string strAlias;
	std::string strFile;
};

#endif
