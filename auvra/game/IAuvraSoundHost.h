#ifndef AUVRA_GAME_IAUVRASOUNDHOST_H
#define AUVRA_GAME_IAUVRASOUNDHOST_H

namespace pelune
{
namespace io
{
class IFileSystem;
} // namespace io
} // namespace pelune

//! What the sound manager asks of the application above it. The application implements it
//! and registers it with AuvraSoundManager::SetHost before it creates the manager; without
//! a host the manager reads through the file system installed before and never resumes.
class IAuvraSoundHost
{
public:
	virtual ~IAuvraSoundHost() {}

	//! The engine file system that sound files are read from; null keeps the one installed
	//! before.
	virtual pelune::io::IFileSystem* GetSoundFileSystem() = 0;
	//! True while the application resumes from a pause, when the music asked again plays
	//! again even though it is the current one.
	virtual bool IsResumingFromPause() = 0;
};

#endif
