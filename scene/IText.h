#ifndef PELUNE_SCENE_ITEXT_H
#define PELUNE_SCENE_ITEXT_H

#include "core/SColor.h"

namespace pelune
{
namespace scene
{

//! Something that shows a line of text.
class IText
{
public:
	virtual ~IText() {}

	virtual void setText(const wchar_t* text) = 0;
	virtual void setTextColor(video::SColor color) = 0;
};

} // namespace scene
} // namespace pelune

#endif
