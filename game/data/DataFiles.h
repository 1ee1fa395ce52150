#ifndef KV_GAME_DATA_DATAFILES_H
#define KV_GAME_DATA_DATAFILES_H

class IDataFileMode;

//! How the game's readers reach their data files.
namespace DataFiles
{
//! Registers the mode (null: plain files).
void SetMode(const IDataFileMode* mode);
const IDataFileMode* GetMode();
//! True when a mode is registered and reads through the engine file system.
bool UsesEngineFileSystem();
//! Font paths ("ttf" endings) and every path when the engine file system is off lose
//! their folder; other paths come back as they are.
const char* FileName(const char* path);
} // namespace DataFiles

#endif
