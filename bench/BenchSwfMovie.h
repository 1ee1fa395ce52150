#ifndef KV_BENCH_BENCHSWFMOVIE_H
#define KV_BENCH_BENCHSWFMOVIE_H

#include <cstdlib>
#include <string>

#include "core/Initialization.h"
#include "menus/RenderFX.h"
#include "video/driver/CNullDriver.h"

//! The engine with a null driver and the movie player started while the object lives.
//! Declare it before the movies of a scene, so that they are gone when it finishes.
class BenchSwfEngine
{
public:
	BenchSwfEngine()
	{
		pelune::init();
		Driver = pelune::video::createNullDriver(nullptr);
		RenderFX::InitializationParameters parameters;
		parameters.videoDriver = Driver;
		RenderFX::Initialize(parameters);
	}
	~BenchSwfEngine()
	{
		RenderFX::Finalize();
		Driver->drop();
		pelune::exit();
	}
	BenchSwfEngine(const BenchSwfEngine&) = delete;
	BenchSwfEngine& operator=(const BenchSwfEngine&) = delete;

	pelune::video::IVideoDriver* Driver = nullptr;
};

//! Compiles a swfwrite text file into a movie; false when swfwrite fails. quiet drops its output.
inline bool benchSwfWrite(const std::string& source, const std::string& movie, bool quiet)
{
	const std::string command =
		std::string(KV_BINARY_DIR) + "/swfwrite " + source + " " + movie + (quiet ? " >/dev/null" : "");
	return std::system(command.c_str()) == 0;
}

#endif
