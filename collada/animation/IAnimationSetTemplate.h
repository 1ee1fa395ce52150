#ifndef PELUNE_COLLADA_IANIMATIONSETTEMPLATE_H
#define PELUNE_COLLADA_IANIMATIONSETTEMPLATE_H

#include <vector>

#include "collada/resource/SResolvedAnimation.h"
#include "core/ProcessBuffer.h"

namespace pelune
{
namespace collada
{

class CSceneNode;

//! One transform a template means: the position (1), rotation (5) or scale (10) of a node,
//! and the channel made for it when no animation covered it.
struct SAnimationTemplate
{
	bool Added;
	s32 Kind;
	const CSceneNode* Target;
	//! The synthesised channel (null until addChannels makes one).
	SResolvedAnimation* Channel;
	SChannel ChannelRecord;
	SAnimationSampler SamplerRecord;
};

//! Restricts an animation set to a list of transforms and supplies their rest values.
class IAnimationSetTemplate
{
public:
	typedef std::vector<SAnimationTemplate*, core::SProcessBufferAllocator<SAnimationTemplate*> > TemplateArray;

	IAnimationSetTemplate() = default;
	IAnimationSetTemplate(const IAnimationSetTemplate&) = delete;
	IAnimationSetTemplate& operator=(const IAnimationSetTemplate&) = delete;
	//! Deletes every record with its channel.
	virtual ~IAnimationSetTemplate();

	//! True when a record not yet covered means the channel's transform; marks it covered.
	virtual bool isAnimationExist(const SResolvedAnimation* channel) = 0;
	virtual bool getDefaultValue(const SResolvedAnimation* channel, const void** out) const = 0;

	//! Every record uncovered again, without its channel.
	void setUnAdded();
	//! Makes a channel and picks a track for every record still uncovered. The set's lists
	//! are not changed: uncovered transforms stay out of the set.
	void addChannels();

	const TemplateArray& getTemplates() const { return Templates; }

protected:
	void addRecord(s32 kind, const CSceneNode* target);

	TemplateArray Templates;
};

} // namespace collada
} // namespace pelune

#endif
