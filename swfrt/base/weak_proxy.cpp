/*
 * Counts a holder out and deletes the proxy at zero.
 */
#include "swfrt/base/weak_proxy.h"

namespace swfrt
{

void weak_proxy::drop_ref()
{
	if (--m_ref_count == 0)
		delete this;
}

} // namespace swfrt
