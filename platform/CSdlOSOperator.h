#ifndef PELUNE_PLATFORM_CSDLOSOPERATOR_H
#define PELUNE_PLATFORM_CSDLOSOPERATOR_H

#include <string>

#include "core/IOSOperator.h"

namespace pelune
{
namespace platform
{

//! The OS operator of the desktop stand-in: the clipboard is SDL's, in UTF-8. It needs
//! SDL's video subsystem; without it the clipboard stays empty.
class CSdlOSOperator : public IOSOperator
{
public:
	const char* getOperationSystemVersion() const override;
	void setClipboardText(const char* text) override;
	const char* getClipboardText() const override;

private:
	//! The last text read, valid until the next read.
	mutable std::string Clipboard;
};

} // namespace platform
} // namespace pelune

#endif
