// NetConnection connects nothing; NetStream says that video is not available.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_netconnection.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;

// The answer is true for exactly one argument that is null. Text, no argument, or null followed by
// something else all give false.
TEST(NetConnectionClass, ConnectAnswersTrueForNullAlone)
{
	smart_ptr<player> p = test::makePlayer();
	const as_value connection = test::constructGlobal(p.get_ptr(), "NetConnection", {});
	as_object* nc = connection.to_object();
	ASSERT_TRUE(cast_to<as_netconnection>(nc));
	EXPECT_TRUE(nc->is(29) && nc->is(0) && !nc->is(36));
	auto connect = [&](const std::vector<as_value>& args)
	{
		return describe(test::callMember(nc, "connect", args, p.get_ptr()));
	};
	// The cast makes a null object value, which differs from the undefined value made by
	// as_value(); that one is refused below.
	EXPECT_EQ("boolean:true", connect({as_value(static_cast<as_object*>(nullptr))}));
	EXPECT_EQ("boolean:false", connect({as_value("rtmp")}));
	EXPECT_EQ("boolean:false", connect({}));
	EXPECT_EQ("boolean:false", connect({as_value(static_cast<as_object*>(nullptr)), as_value(1)}));
	EXPECT_EQ("boolean:false", connect({as_value()}));

	// An ordinary member, seen by enumeration.
	as_environment env(p.get_ptr());
	nc->enumerate(&env);
	// connect is the only name listed, so it is a visible member, unlike those of Math.
	ASSERT_EQ(1, env.stack_size());
	EXPECT_EQ("connect", std::string(env.pop().to_string()));
}

// Without video support the constructor yields undefined and one message, so a script gets no
// stream object to work with. The log is opened after the connection is made and holds the message
// of NetStream alone.
TEST(NetStreamClass, ConstructingLogsThatVideoIsMissing)
{
	smart_ptr<player> p = test::makePlayer();
	const as_value connection = test::constructGlobal(p.get_ptr(), "NetConnection", {});
	test::LogLines log;
	EXPECT_TRUE(test::constructGlobal(p.get_ptr(), "NetStream", {connection}).is_undefined());
	EXPECT_EQ(std::vector<std::string>{"video requires FFMPEG library\n"}, log.lines());
}

} // namespace
} // namespace swfrt
