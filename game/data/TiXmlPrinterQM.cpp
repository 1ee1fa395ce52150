/*
 * Prints a TinyXML tree into one string as the tree calls the visitor methods. Each attribute gets
 * its own line, and m_nDepth, raised on entering an element and lowered on leaving it, sets the
 * indent. Returning true keeps the walk going.
 */
#include "game/data/TiXmlPrinterQM.h"

void TiXmlPrinterQM::DoIndent()
{
	for (int i = 0; i < m_nDepth; ++i)
		m_strBuffer += m_strIndent;
}

bool TiXmlPrinterQM::VisitEnter(const TiXmlDocument&)
{
	return true;
}

bool TiXmlPrinterQM::VisitExit(const TiXmlDocument&)
{
	return true;
}

// An element with x="1" and the text t gives three lines: the opened tag name, the indented
// attribute, then the closing bracket, t and the end tag together.
bool TiXmlPrinterQM::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute)
{
	DoIndent();
	m_strBuffer += "<";
	m_strBuffer += element.Value();
	++m_nDepth;
	for (const TiXmlAttribute* a = firstAttribute; a; a = a->Next())
	{
		DoLineBreak();
		DoIndent();
		a->Print(0, 0, &m_strBuffer);
	}
	DoLineBreak();
	--m_nDepth;

	const TiXmlNode* child = element.FirstChild();
	if (!child)
	{
		m_strBuffer += " />";
		DoLineBreak();
	}
	else
	{
		m_strBuffer += ">";
		const TiXmlText* text = child->ToText();
		// A lone plain text stays on the tag's line; the flag tells Visit and VisitExit to add no
		// indent or break.
		if (text && child == element.LastChild() && !text->CDATA())
			m_bSimpleTextPrint = true;
		else
			DoLineBreak();
	}
	++m_nDepth;
	return true;
}

bool TiXmlPrinterQM::VisitExit(const TiXmlElement& element)
{
	// Lowered even for childless elements, because VisitEnter raised it for them too.
	--m_nDepth;
	if (!element.FirstChild())
		return true;
	if (m_bSimpleTextPrint)
		m_bSimpleTextPrint = false;
	else
		DoIndent();
	m_strBuffer += "</";
	m_strBuffer += element.Value();
	m_strBuffer += ">";
	DoLineBreak();
	return true;
}

bool TiXmlPrinterQM::Visit(const TiXmlText& text)
{
	if (text.CDATA())
	{
		DoIndent();
		m_strBuffer += "<![CDATA[";
		m_strBuffer += text.Value();
		m_strBuffer += "]]>";
		DoLineBreak();
		return true;
	}
	std::string encoded;
	TiXmlBase::EncodeString(text.ValueTStr(), &encoded);
	if (m_bSimpleTextPrint)
	{
		m_strBuffer += encoded;
		return true;
	}
	DoIndent();
	m_strBuffer += encoded;
	DoLineBreak();
	return true;
}

bool TiXmlPrinterQM::Visit(const TiXmlDeclaration& declaration)
{
	DoIndent();
	declaration.Print(0, 0, &m_strBuffer);
	DoLineBreak();
	return true;
}

bool TiXmlPrinterQM::Visit(const TiXmlComment& comment)
{
	DoIndent();
	m_strBuffer += "<!--";
	m_strBuffer += comment.Value();
	m_strBuffer += "-->";
	DoLineBreak();
	return true;
}

bool TiXmlPrinterQM::Visit(const TiXmlUnknown& unknown)
{
	DoIndent();
	m_strBuffer += "<";
	m_strBuffer += unknown.Value();
	m_strBuffer += ">";
	DoLineBreak();
	return true;
}
