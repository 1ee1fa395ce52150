#ifndef SWFRT_BASE_BOGUS_BI_H
#define SWFRT_BASE_BOGUS_BI_H

#include "swfrt/base/bitmap_info.h"

namespace swfrt
{
namespace render
{

//! The bitmap made while no render handler is installed: no pixels, 0x0, ignores everything.
class bogus_bi : public bitmap_info
{
public:
	~bogus_bi() override;
};

} // namespace render
} // namespace swfrt

#endif
