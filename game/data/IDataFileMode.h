#ifndef KV_GAME_DATA_IDATAFILEMODE_H
#define KV_GAME_DATA_IDATAFILEMODE_H

//! Whether the game's data files come through the engine file system (and carry the header
//! change of their first four bytes) or are plain files. The application, above this layer,
//! registers itself with DataFiles::SetMode; without it the files are plain.
class IDataFileMode
{
public:
	virtual ~IDataFileMode() = default;
	virtual bool ReadsThroughEngineFileSystem() const = 0;
};

#endif
