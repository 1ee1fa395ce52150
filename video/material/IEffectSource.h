#ifndef PELUNE_VIDEO_IEFFECTSOURCE_H
#define PELUNE_VIDEO_IEFFECTSOURCE_H

#include <boost/intrusive_ptr.hpp>

namespace pelune { namespace video {
class IVideoDriver; class CMaterialRenderer;
//! One open model resource whose effects can be built into material renderers.
class IEffectSource {
public:
	virtual ~IEffectSource() {}
	//! The registered renderer of the named effect (built through the builder when missing); null when the file has no such effect or it yields no renderer.
	virtual boost::intrusive_ptr<CMaterialRenderer> constructEffect(IVideoDriver* driver, const char* effectName) = 0;
};
//! Opens a model resource by path through the engine file system with a model factory (null: the default); null when it cannot be opened. The caller deletes the result.
typedef IEffectSource* (*EffectSourceOpener)(const char* path, void* factory);
void setEffectSourceOpener(EffectSourceOpener opener);
EffectSourceOpener getEffectSourceOpener();
} }

#endif
