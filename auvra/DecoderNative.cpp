#include "auvra/DecoderNative.h"

#include "auvra/AuvraTrace.h"

namespace auvra
{

// stand-in until the interactive-music decoder is built
DecoderInterface* DecoderNativeFactory(void*)
{
	LogError("interactive-music containers are not decoded yet");
	return nullptr;
}

} // namespace auvra
