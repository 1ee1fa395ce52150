#ifndef AUVRA_AUVRAUTILS_H
#define AUVRA_AUVRAUTILS_H

#include "auvra/AuvraTypes.h"
#include "auvra/DataHandle.h"

namespace auvra
{

//! Shortcuts from a file path to a loaded data source through the engine facade. Decoder
//! types are the engine's numbers (1 WAV, 2 Ogg Vorbis); every failure is the invalid
//! handle.
class AuvraUtils
{
public:
	//! Streams from the file (stream type 1).
	static DataHandle LoadDataSourceFromFile(const char* path, int decoderType, int group);
	//! Reads the whole file into memory first; the memory stream owns the block.
	static DataHandle LoadDataSourceFromFileToRAM(const char* path, int decoderType, int group);
	//! Decodes the whole file to raw PCM.
	static DataHandle LoadDataSourceFromFileAsRAW(const char* path, int decoderType, int group);
	//! Bit 16 loads asynchronously, else bit 0 into memory, else exactly 2 as raw PCM,
	//! else streamed.
	static DataHandle LoadDataSourceFromFileEx(const char* path, int decoderType, AuvraSourceLoadingFlags flags,
		int group);
	//! The decoder from the extension after the path's last '.', in any case: "wav", "ogg",
	//! "mpc" (3) and "aun" (3, the interactive-music container).
	static DataHandle LoadDataSourceFromFileAutoDetectDecoder(const char* path, int group);
	static DataHandle LoadDataSourceFromFileAutoDetectDecoderEx(const char* path, int group,
		AuvraSourceLoadingFlags flags, DataHandleUserData* userData);

	//! The decoder type of the path's extension; -1 when there is none or it is unknown.
	static int DecoderTypeFromExtension(const char* path);
};

} // namespace auvra

#endif
