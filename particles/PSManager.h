#ifndef PELUNE_PS_PSMANAGER_H
#define PELUNE_PS_PSMANAGER_H

#include "particles/IParticleSystem.h"

namespace pelune
{
namespace ps
{

//! Composes particle systems from nine policy models over one shared context.
class PSManager
{
public:
	static PSManager& getInstance()
	{
		static PSManager instance;
		return instance;
	}

	//! The composite of the models, in the order they initialise and run.
	template <class P, template <class> class Generation, template <class> class Size, template <class> class Color,
		template <class> class Emitter, template <class> class Motion, template <class> class Forces,
		template <class> class Spin, template <class> class Life, class RenderData>
	class Mixin : public IParticleSystem<P>,
				  public Generation<P>,
				  public Size<P>,
				  public Color<P>,
				  public Emitter<P>,
				  public Motion<P>,
				  public Forces<P>,
				  public Spin<P>,
				  public Life<P>,
				  public RenderData
	{
	};

	template <class P, template <class> class Generation, template <class> class Size, template <class> class Color,
		template <class> class Emitter, template <class> class Motion, template <class> class Forces,
		template <class> class Spin, template <class> class Life, class RenderData>
	IParticleSystem<P>* createParticleSystem()
	{
		return new Mixin<P, Generation, Size, Color, Emitter, Motion, Forces, Spin, Life, RenderData>();
	}

private:
	PSManager() {}
};

} // namespace ps
} // namespace pelune

#endif
