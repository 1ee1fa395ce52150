#ifndef SWFRT_BASE_ZLIB_ADAPTER_H
#define SWFRT_BASE_ZLIB_ADAPTER_H

namespace swfrt
{

class kx_file;

namespace zlib_adapter
{

//! A new file delivering the inflated bytes of the zlib stream at source's current position.
//! It seeks forward by inflating and backward by starting again; closing it leaves source
//! right after the stream. A corrupt stream delivers nothing from the fault on. Null when no
//! memory was left.
kx_file* make_inflater(kx_file* source);

//! How many times inflaters of this process started again from their stream's beginning to
//! seek back: each start costs the whole stream again, so the readers avoid seeking back.
int get_restart_count();

} // namespace zlib_adapter
} // namespace swfrt

#endif
