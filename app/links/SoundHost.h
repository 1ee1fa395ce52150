#ifndef KV_APP_LINKS_SOUNDHOST_H
#define KV_APP_LINKS_SOUNDHOST_H

#include "auvra/game/IAuvraSoundHost.h"

//! The sound manager's view of the application: the device's file system and the resume flag.
class SoundHost : public IAuvraSoundHost
{
public:
	pelune::io::IFileSystem* GetSoundFileSystem() override;
	bool IsResumingFromPause() override;

	//! Registers the one host with the sound manager.
	static void registerWithSoundManager();
};

#endif
