#ifndef KV_TESTS_APP_BUILTASSETSAPP_H
#define KV_TESTS_APP_BUILTASSETSAPP_H

// A fresh test folder whose asset folder is the build's, and the application started in it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/state/GameState.h"

namespace apptest
{

class BuiltAssetsApp : public ::testing::Test
{
protected:
	//! Makes the folder fixtures/<name>_<process id> with the build's asset folder as its
	//! app/native/data and goes into it.
	void makeFolder(const std::string& name)
	{
		Dir = std::string(KV_BINARY_DIR) + "/fixtures/" + name + "_" + std::to_string(::getpid());
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir + "/app/native");
		std::filesystem::create_directory_symlink(KV_ASSET_DIR, Dir + "/app/native/data");
		ASSERT_EQ(0, ::chdir(Dir.c_str()));
	}
	//! Leaves the folder and removes it.
	void removeFolder()
	{
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
		std::filesystem::remove_all(Dir);
	}
	void start()
	{
		App.reset(new Application());
		ASSERT_TRUE(App->Init(nullptr));
		ASSERT_TRUE(GameState::HasInstance());
	}
	void stop()
	{
		if (App)
			App->Destroy();
		App.reset();
	}

	std::string Dir;
	std::unique_ptr<Application> App;
};

} // namespace apptest

#endif
