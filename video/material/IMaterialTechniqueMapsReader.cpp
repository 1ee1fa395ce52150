/*
 * Walks a technique-map XML document node by node, keeping the open map, group and renderer as
 * state so that nested elements can be judged by what surrounds them. Start nodes set that state
 * or, for a rule, combine it into a call to the derived class; end nodes reset it. An element that
 * fails is logged and its content skipped, after which reading goes on. The derived class supplies
 * the id tables and rows, and gets postLoad() last, if at least one map exists.
 */
#include "video/material/IMaterialTechniqueMapsReader.h"

#include <cstring>

#include "core/SIDedCollection.h"
#include "core/os.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"

namespace pelune
{
namespace video
{

namespace
{

const char* const RootName = "PELUNETECHNIQUEMAPS";

// Only the whole value counts: "*" is a wildcard, while "a*" is an ordinary name.
bool isWildcard(const char* value) { return std::strcmp(value, "*") == 0; }

//! "\*" names a map, group, renderer or technique called "*".
const char* unescape(const char* value) { return std::strcmp(value, "\\*") == 0 ? "*" : value; }

} // namespace

// -1 and InvalidId16 mean that no element with an id is open. A wildcard has no id and raises its
// own flag instead, so scope checks have to look at both.
IMaterialTechniqueMapsReader::IMaterialTechniqueMapsReader(CMaterialRendererManager& manager)
	: Manager(manager), CurrentMap(-1), CurrentGroup(-1), CurrentRenderer(core::InvalidId16), MapWildcard(0),
	  GroupWildcard(0), RendererWildcard(0), Error(0), SkipDepth(0),
	  DefaultGroupGiven(false)
{
}

// Failed elements are logged but do not change the result. The tables are cleared only after the
// root was found, so a false return leaves earlier ids and rows untouched.
bool IMaterialTechniqueMapsReader::load(io::IReadFile* file, void* factory)
{
	if (!file)
		return false;
	Reader* xml = io::createIXMLReaderUTF8(file);
	if (!xml)
		return false;
	bool any = false;
	bool root = false;
	while (!root && xml->read())
	{
		any = true;
		root = xml->getNodeType() == io::EXNT_START && std::strcmp(xml->getNodeName(), RootName) == 0;
	}
	if (!root)
	{
		printError(any ? "not a Pelune Technique Maps file" : "empty document");
		xml->drop();
		return false;
	}
	clearIDs(EMG_MAP);
	clearIDs(EMG_GROUP);
	clear();
	getID(EMG_GROUP, "default");
	const bool emptyRoot = xml->isEmptyElement();
	while (!emptyRoot && xml->read())
	{
		const char* name = xml->getNodeName();
		if (xml->getNodeType() == io::EXNT_START)
		{
			const bool empty = xml->isEmptyElement();
			// While Error is set, SkipDepth counts the open elements below the failed one. If a
			// failed map holds a group with an empty renderer, the group raises it to 1, the
			// renderer adds nothing and the group's end brings it back to 0, so the map's own end
			// reaches processEnd().
			if (Error || SkipDepth)
			{
				SkipDepth += empty ? 0 : 1;
				continue;
			}
			processElement(*xml, factory);
			// An empty element has no end node, so its end is handled here; otherwise its scope or
			// its Error would stay in force.
			if (empty)
				processEnd(name);
		}
		else if (xml->getNodeType() == io::EXNT_END)
		{
			if (SkipDepth)
				--SkipDepth;
			else if (std::strcmp(name, RootName) == 0)
				break;
			else
				processEnd(name);
		}
	}
	xml->drop();
	ElementName.clear();
	// Without a map the groups are dropped too, "default" included, and postLoad() is not called;
	// this still counts as success.
	if (getIDCount(EMG_MAP) == 0)
	{
		clearIDs(EMG_MAP);
		clearIDs(EMG_GROUP);
		return true;
	}
	postLoad();
	return true;
}

void IMaterialTechniqueMapsReader::processElement(Reader& xml, void* factory)
{
	const char* name = xml.getNodeName();
	ElementName = name;
	// Unknown names raise no error, and their children are still processed in the surrounding
	// scope.
	if (std::strcmp(name, "map") == 0)
		processMapGroup(xml, EMG_MAP);
	else if (std::strcmp(name, "group") == 0)
		processMapGroup(xml, EMG_GROUP);
	else if (std::strcmp(name, "renderer") == 0)
		processRenderer(xml, factory);
	else if (std::strcmp(name, "rule") == 0)
		processRuleElement(xml);
	else if (std::strcmp(name, "default_group") == 0)
		processDefaultGroup(xml);
}

void IMaterialTechniqueMapsReader::processEnd(const char* name)
{
	if (std::strcmp(name, "map") == 0)
		endMapGroup(EMG_MAP);
	else if (std::strcmp(name, "group") == 0)
		endMapGroup(EMG_GROUP);
	else if (std::strcmp(name, "renderer") == 0)
	{
		CurrentRenderer = core::InvalidId16;
		RendererWildcard = 0;
	}
	// The rest of the element that failed is over.
	if (Error && ErrorElement == name)
		Error = 0;
}

void IMaterialTechniqueMapsReader::endMapGroup(E_MAP_GROUP kind)
{
	if (kind == EMG_MAP)
	{
		CurrentMap = -1;
		MapWildcard = 0;
	}
	else
	{
		CurrentGroup = -1;
		GroupWildcard = 0;
	}
}

void IMaterialTechniqueMapsReader::processDefaultGroup(Reader& xml)
{
	// load() has already registered "default", so one group is expected here. Any further group or
	// map may have rows whose ids the clearing below would make stale.
	if (DefaultGroupGiven || getIDCount(EMG_MAP) > 0 || getIDCount(EMG_GROUP) > 1)
		return fail("misplaced default_group");
	const char* id = xml.getAttributeValue("id");
	if (!id)
		return fail("missing id attribute");
	// The default group needs a name of its own: a wildcard cannot be one.
	if (!*id || isWildcard(id))
		return fail("empty id attribute");
	DefaultGroupGiven = true;
	clearIDs(EMG_GROUP);
	getID(EMG_GROUP, unescape(id));
}

void IMaterialTechniqueMapsReader::processMapGroup(Reader& xml, E_MAP_GROUP kind)
{
	const bool isMap = kind == EMG_MAP;
	const bool inMap = CurrentMap >= 0 || MapWildcard;
	const bool inGroup = CurrentGroup >= 0 || GroupWildcard;
	const bool inRenderer = CurrentRenderer != core::InvalidId16 || RendererWildcard;
	if (isMap ? inMap : inGroup)
		return fail("presence in wrong scope");
	// Outside the other kind and outside a renderer, the element declares a name through "id";
	// nested, it refers to one through "ref".
	const bool declaration = !(isMap ? inGroup : inMap) && !inRenderer;
	const char* value = xml.getAttributeValue(declaration ? "id" : "ref");
	if (!value)
		return fail(declaration ? "missing id attribute" : "missing ref attribute");
	if (!*value)
		return fail(declaration ? "empty id attribute" : "empty ref attribute");
	if (isWildcard(value))
	{
		(isMap ? MapWildcard : GroupWildcard) = 1;
		return;
	}
	const s32 id = getID(kind, unescape(value));
	if (id < 0)
		return fail(isMap ? "undeclared map" : "undeclared group");
	(isMap ? CurrentMap : CurrentGroup) = id;
	// A declared map gets its row for group 0 at once. Otherwise both ids are needed: group 1
	// inside map 2, or map 2 inside group 1, gives {2, 1}. A group declared on its own adds no
	// row.
	if (declaration && isMap)
		insert({static_cast<u32>(id), 0});
	else if (CurrentMap >= 0 && CurrentGroup >= 0)
		insert({static_cast<u32>(CurrentMap), static_cast<u32>(CurrentGroup)});
}

void IMaterialTechniqueMapsReader::processRenderer(Reader& xml, void* factory)
{
	if (CurrentRenderer != core::InvalidId16 || RendererWildcard)
		return fail("presence in wrong scope");
	u16 id = core::InvalidId16;
	if (const char* url = xml.getAttributeValue("url"))
	{
		id = rendererFromUrl(url, factory);
		// rendererFromUrl() has already logged this failure; going on would report it twice.
		if (Error)
			return;
	}
	else
	{
		const char* ref = xml.getAttributeValue("ref");
		if (!ref || !*ref)
		{
			printError(ref ? "empty ref attribute" : "missing ref attribute");
			return fail("missing url or ref attribute");
		}
		if (isWildcard(ref))
			RendererWildcard = 1;
		else
			id = Manager.getId(unescape(ref));
	}
	if (id == core::InvalidId16 && !RendererWildcard)
		return fail("renderer not found");
	CurrentRenderer = id;
}

// "glow.xml#Blur" splits into the file "glow.xml" and the effect "Blur". If "Blur" is registered,
// the file is not opened; "#Blur" can only find a registered one. Without an effect name the
// result is InvalidId16, which processRenderer() reports as not found.
u16 IMaterialTechniqueMapsReader::rendererFromUrl(const char* url, void* factory)
{
	const char* hash = std::strchr(url, '#');
	const std::string file(url, hash ? static_cast<std::size_t>(hash - url) : std::strlen(url));
	const char* effect = hash ? hash + 1 : "";
	if (!*effect)
		return core::InvalidId16;
	const u16 registered = Manager.getId(effect);
	if (registered != core::InvalidId16 || file.empty())
		return registered;
	EffectSourceOpener opener = getEffectSourceOpener();
	IEffectSource* source = opener ? opener(file.c_str(), factory) : nullptr;
	if (!source)
	{
		fail("effect file not found", file.c_str());
		return core::InvalidId16;
	}
	boost::intrusive_ptr<CMaterialRenderer> renderer = source->constructEffect(Manager.getVideoDriver(), effect);
	delete source;
	return renderer ? renderer->getId() : core::InvalidId16;
}

void IMaterialTechniqueMapsReader::processRuleElement(Reader& xml)
{
	const bool inRenderer = CurrentRenderer != core::InvalidId16 || RendererWildcard;
	// A wildcard map or group is enough by itself; without one, both ids must be set.
	const bool inRow = (CurrentMap >= 0 && CurrentGroup >= 0) || MapWildcard || GroupWildcard;
	if (!inRenderer || !inRow)
		return fail("presence in wrong scope");
	const char* from = xml.getAttributeValue("from");
	const char* to = xml.getAttributeValue("to");
	if (!from || !to)
		return fail("missing rule attribute", from ? "to" : "from");
	// Only "from" can be a wildcard, passed on as null. A "*" in "to" is looked up as a plain
	// technique name.
	const char* fromName = isWildcard(from) ? nullptr : unescape(from);
	const char* toName = unescape(to);
	u8 fromId = 0xFF;
	u8 toId = 0xFF;
	// A wildcard renderer gives no technique list to check against, so the names pass unchecked
	// and both ids stay 0xFF.
	if (!RendererWildcard)
	{
		const CMaterialRenderer* renderer = Manager.get(CurrentRenderer).get();
		fromId = fromName ? renderer->getTechniqueID(fromName) : 0xFF;
		toId = renderer->getTechniqueID(toName);
		const char* unknown = (fromName && fromId == 0xFF) ? fromName : (toId == 0xFF ? toName : nullptr);
		if (unknown)
			return fail("unknown technique name",
						(std::string(unknown) + " in renderer " + renderer->getName()).c_str());
	}
	processRule(fromName, fromId, toName, toId);
}

// Skipped elements never reach processElement(), so ElementName keeps the failed name until
// processEnd() matches it and lifts the error.
void IMaterialTechniqueMapsReader::fail(const char* message, const char* detail)
{
	printError(message, detail);
	Error = 1;
	ErrorElement = ElementName;
}

void IMaterialTechniqueMapsReader::printError(const char* message, const char* detail)
{
	const std::string where = ElementName.empty() ? std::string() : ElementName + ": ";
	if (detail && *detail)
		os::Printer::logf(ELL_ERROR, "technique maps: %s%s: %s", where.c_str(), message, detail);
	else
		os::Printer::logf(ELL_ERROR, "technique maps: %s%s", where.c_str(), message);
}

} // namespace video
} // namespace pelune
