#ifndef AUVRA_DECODERNATIVE_H
#define AUVRA_DECODERNATIVE_H

#include "auvra/DecoderInterface.h"

namespace auvra
{

// stand-in until the interactive-music decoder is built
//! Factory of decoder type 3 (interactive-music containers): no decoder yet, so every
//! load with this type fails.
DecoderInterface* DecoderNativeFactory(void* param);

} // namespace auvra

#endif
