#ifndef KV_GAME_DATA_TIXMLPRINTERQM_H
#define KV_GAME_DATA_TIXMLPRINTERQM_H

#include <string>

#include <tinyxml.h>

//! TinyXML's printer with every attribute of an element on its own indented line and the
//! element's closing bracket on a line of its own. Everything else prints as TinyXML's
//! TiXmlPrinter prints it; that printer keeps its state private, so this one carries the
//! same state itself.
class TiXmlPrinterQM : public TiXmlVisitor
{
public:
	bool VisitEnter(const TiXmlDocument& document) override;
	bool VisitExit(const TiXmlDocument& document) override;
	bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;
	bool VisitExit(const TiXmlElement& element) override;
	bool Visit(const TiXmlDeclaration& declaration) override;
	bool Visit(const TiXmlText& text) override;
	bool Visit(const TiXmlComment& comment) override;
	bool Visit(const TiXmlUnknown& unknown) override;

	void SetIndent(const char* indent) { m_strIndent = indent ? indent : ""; }
	const char* Indent() const { return m_strIndent.c_str(); }
	void SetLineBreak(const char* lineBreak) { m_strLineBreak = lineBreak ? lineBreak : ""; }
	const char* LineBreak() const { return m_strLineBreak.c_str(); }
	void SetStreamPrinting()
	{
		m_strIndent.clear();
		m_strLineBreak.clear();
	}
	const char* CStr() const { return m_strBuffer.c_str(); }
	std::size_t Size() const { return m_strBuffer.size(); }
	const std::string& Str() const { return m_strBuffer; }

private:
	void DoIndent();
	void DoLineBreak() { m_strBuffer += m_strLineBreak; }

	int m_nDepth = 0;
	bool m_bSimpleTextPrint = false;
	std::string m_strBuffer;
	std::string m_strIndent = "    ";
	std::string m_strLineBreak = "\n";
};

#endif
