#include "swfrt/base/bitmap_info.h"

namespace swfrt
{

bitmap_info::~bitmap_info() {}

} // namespace swfrt
