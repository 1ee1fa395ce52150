#ifndef PELUNE_CORE_IOSOPERATOR_H
#define PELUNE_CORE_IOSOPERATOR_H

#include "core/IReferenceCounted.h"

namespace pelune
{

//! The operating system's services the GUI uses: the clipboard. Clipboard texts are UTF-8.
class IOSOperator : public virtual IReferenceCounted
{
public:
	virtual const char* getOperationSystemVersion() const = 0;
	virtual void setClipboardText(const char* text) = 0;
	//! Null when the clipboard holds no text.
	virtual const char* getClipboardText() const = 0;
};

} // namespace pelune

#endif
