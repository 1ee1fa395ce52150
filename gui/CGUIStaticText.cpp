/*
 * Draws text on a GUI element, on one line or word-wrapped, with optional background, border and
 * colour override. Wrapping is done ahead of drawing: breakText splits Text into BrokenText, and
 * drawWrapped and the size queries read those lines. Changes of text, font, wrap flag or position
 * therefore run breakText again, and drawWrapped repeats it when the font in use is not the one
 * last measured with. Without word wrap BrokenText is ignored and may hold old lines.
 */
#include "gui/CGUIStaticText.h"

#include <algorithm>

#include "core/attributes/IAttributes.h"
#include "gui/GUIOverrideFont.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace gui
{

CGUIStaticText::CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
							   s32 id, const core::rect<s32>& rectangle, bool background)
	: IGUIStaticText(environment, parent, id, rectangle), Border(border), HAlign(EGA_UPPER_LEFT),
	  VAlign(EGA_UPPER_LEFT), OverrideColorEnabled(false), WordWrap(false), Background(background),
	  OverrideColor(101, 255, 255, 255), BGColor(101, 210, 210, 210), OverrideFont(nullptr), LastBreakFont(nullptr)
{
	Text = text ? text : L"";
	// The skin's face colour replaces the default when a skin already exists; a later change of
	// skin does not alter BGColor.
	if (Environment && Environment->getSkin())
		BGColor = Environment->getSkin()->getColor(EGDC_3D_FACE);
}

CGUIStaticText::~CGUIStaticText()
{
	if (OverrideFont)
		OverrideFont->drop();
}

IGUIFont* CGUIStaticText::currentFont() const { return overrideOrSkinFont(OverrideFont, Environment); }

s32 CGUIStaticText::lineHeight(IGUIFont* font) const
{
	return font->getDimension(L"A").Height + font->getKerningHeight();
}

void CGUIStaticText::setText(const wchar_t* text)
{
	IGUIElement::setText(text);
	breakText();
}

void CGUIStaticText::setOverrideFont(IGUIFont* font)
{
	if (replaceOverrideFont(OverrideFont, font))
		breakText();
}

void CGUIStaticText::setOverrideColor(video::SColor color)
{
	OverrideColor = color;
	OverrideColorEnabled = true;
}

void CGUIStaticText::setBackgroundColor(video::SColor color)
{
	BGColor = color;
	Background = true;
}

void CGUIStaticText::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
	HAlign = horizontal;
	VAlign = vertical;
}

void CGUIStaticText::setWordWrap(bool enable)
{
	WordWrap = enable;
	breakText();
}

void CGUIStaticText::updateAbsolutePosition()
{
	IGUIElement::updateAbsolutePosition();
	// The width may have changed, and with it the places where lines break.
	breakText();
}

s32 CGUIStaticText::getTextHeight() const
{
	IGUIFont* font = currentFont();
	if (!font || !Environment->getSkin())
		return 0;
	const s32 h = lineHeight(font);
	return WordWrap ? h * static_cast<s32>(BrokenText.size()) : h;
}

s32 CGUIStaticText::getTextWidth() const
{
	IGUIFont* font = currentFont();
	if (!font)
		return 0;
	if (!WordWrap)
		return font->getDimension(Text.c_str()).Width;
	s32 widest = 0;
	for (const core::stringw& line : BrokenText)
		widest = std::max(widest, font->getDimension(line.c_str()).Width);
	return widest;
}

// Greedy wrap: word collects letters, whitespace holds the separator before it, and both join line
// only once a separator or the end of the text shows that the word is complete. The final line is
// pushed after the loop, so even an empty text yields one line.
void CGUIStaticText::breakText()
{
	if (!WordWrap || !Environment || !Environment->getSkin())
		return;
	BrokenText.clear();
	IGUIFont* font = currentFont();
	if (!font)
		return;
	LastBreakFont = font;

	// A line must measure less than the element's width minus 6: an element 106 wide takes lines
	// of up to 99.
	const s32 limit = RelativeRect.getWidth() - 6;
	core::stringw line, word, whitespace;
	s32 size = 0;
	for (size_t i = 0; i < Text.size(); ++i)
	{
		wchar_t c = Text[i];
		bool lineBreak = false;
		if (c == L'\r')
		{
			// Drops the LF of a CR LF pair from Text itself, so the pair breaks only once. isLast
			// is computed after this because the text has just become shorter.
			if (i + 1 < Text.size() && Text[i + 1] == L'\n')
				Text.erase(i + 1, 1);
			lineBreak = true;
			c = L' ';
		}
		else if (c == L'\n')
		{
			lineBreak = true;
			c = L' ';
		}
		const bool isLast = i + 1 == Text.size();
		if (c != L' ' && c != L'-' && c != 0 && !lineBreak && !isLast)
		{
			word += c;
			continue;
		}
		if (!word.empty() || isLast)
		{
			s32 wordWidth = font->getDimension(word.c_str()).Width;
			const s32 spaceWidth = font->getDimension(whitespace.c_str()).Width;
			if (isLast)
			{
				// The last character is not in word yet, so its width is added here; it joins the
				// line through whitespace further down. With "ab", word is "a" and whitespace ends
				// as "b".
				const wchar_t alone[2] = {c, 0};
				wordWidth += font->getDimension(alone).Width;
			}
			size += spaceWidth + wordWidth;
			if (size < limit)
			{
				line += whitespace;
				line += word;
			}
			else
			{
				// A hyphen stays at the end of the old line, while a space at the break is
				// dropped: "ab-cd" can split into "ab-" and "cd".
				if (whitespace == L"-")
					line += whitespace;
				BrokenText.push_back(line);
				line = word;
				size = wordWidth;
			}
			word.clear();
			whitespace.clear();
		}
		whitespace += c;
		if (lineBreak)
		{
			line += whitespace;
			line += word;
			BrokenText.push_back(line);
			line.clear();
			word.clear();
			whitespace.clear();
			size = 0;
		}
	}
	line += whitespace;
	line += word;
	BrokenText.push_back(line);
}

void CGUIStaticText::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
	if (!skin)
		return;
	core::rect<s32> frame = AbsoluteRect;
	if (Background)
		video::C2DDriver::draw2DRectangle(Environment->getVideoDriver(), BGColor, frame, &AbsoluteClippingRect);
	if (Border)
	{
		skin->draw3DSunkenPane(this, video::SColor(0), true, false, frame, &AbsoluteClippingRect);
		frame.UpperLeftCorner.X += skin->getSize(EGDS_TEXT_DISTANCE_X);
	}
	IGUIFont* font = currentFont();
	if (!Text.empty() && font)
	{
		const video::SColor color = OverrideColorEnabled ? OverrideColor
														 : skin->getColor(IsEnabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT);
		if (!WordWrap)
		{
			// The font is only asked for centring; bottom and right alignment are made by moving
			// the upper left corner.
			if (VAlign == EGA_LOWER_RIGHT)
				frame.UpperLeftCorner.Y = frame.LowerRightCorner.Y - lineHeight(font);
			if (HAlign == EGA_LOWER_RIGHT)
				frame.UpperLeftCorner.X = frame.LowerRightCorner.X - font->getDimension(Text.c_str()).Width;
			font->draw(Text.c_str(), frame, color, HAlign == EGA_CENTER, VAlign == EGA_CENTER, &AbsoluteClippingRect);
		}
		else
			drawWrapped(font, frame, color);
	}
	IGUIElement::draw();
}

void CGUIStaticText::drawWrapped(IGUIFont* font, core::rect<s32> frame, video::SColor color)
{
	// Catches a change of currentFont() that no setter reported; otherwise the breaks would rest
	// on another font's widths.
	if (font != LastBreakFont)
		breakText();
	const s32 height = lineHeight(font);
	const s32 lines = static_cast<s32>(BrokenText.size());
	// Tracking lies only between lines: three lines of 12 with tracking 2 make 40, and centring
	// them in 0 to 100 starts at 50 - 20 = 30.
	const s32 total = height * lines + font->getTracking() * (lines - 1);
	if (VAlign == EGA_CENTER)
		frame.UpperLeftCorner.Y = (frame.UpperLeftCorner.Y + frame.LowerRightCorner.Y) / 2 - total / 2;
	else if (VAlign == EGA_LOWER_RIGHT)
		frame.UpperLeftCorner.Y = frame.LowerRightCorner.Y - total;
	core::rect<s32> r = frame;
	for (const core::stringw& line : BrokenText)
	{
		if (HAlign == EGA_LOWER_RIGHT)
			r.UpperLeftCorner.X = frame.LowerRightCorner.X - font->getDimension(line.c_str()).Width;
		font->draw(line.c_str(), r, color, HAlign == EGA_CENTER, false, &AbsoluteClippingRect);
		r.UpperLeftCorner.Y += height + font->getTracking();
		r.LowerRightCorner.Y += height + font->getTracking();
	}
}

void CGUIStaticText::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUIStaticText::serializeAttributes(out, options);
	out->addBool("Border", Border);
	out->addBool("OverrideColorEnabled", OverrideColorEnabled);
	out->addBool("WordWrap", WordWrap);
	out->addBool("Background", Background);
	out->addColor("OverrideColor", OverrideColor);
	out->addEnum("HTextAlign", HAlign, GUIAlignmentNames);
	out->addEnum("VTextAlign", VAlign, GUIAlignmentNames);
}

void CGUIStaticText::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUIStaticText::deserializeAttributes(in, options);
	Border = in->getBool("Border");
	// Assigned directly because setOverrideColor would switch the override on; the stored flag
	// decides that next.
	OverrideColor = in->getColor("OverrideColor");
	enableOverrideColor(in->getBool("OverrideColorEnabled"));
	// Goes through the setter so that the lines are broken again for the loaded state.
	setWordWrap(in->getBool("WordWrap"));
	Background = in->getBool("Background");
	setTextAlignment(readAlignmentAttribute(in, "HTextAlign"), readAlignmentAttribute(in, "VTextAlign"));
}

} // namespace gui
} // namespace pelune
