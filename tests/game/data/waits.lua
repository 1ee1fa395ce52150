log = {}
function note(text) log[#log + 1] = text end

function timed()
	note("t0")
	KV.WaitTime(0)
	note("t1")
	KV.WaitTime(50)
	note("t2")
end

function talker()
	KV.WaitTalkEnd()
	note("talked")
end

function parent()
	KV.DoSubRoutineString("note('child0') KV.WaitUIEvent(7) note('child1')")
	note("parent")
end

function walker(who, tag)
	KV.WaitMove(who)
	note("walked " .. tag)
end

function watcher(object, event)
	KV.WaitAniEvent(object, event)
	note("saw " .. event)
end

-- A cut scene that waits for everything once, in a row.
function scene()
	note("start")
	KV.WaitTime(100)
	note("timed")
	KV.WaitMove("char")
	note("moved")
	KV.WaitAniEvent(KV.GetObject("door"), "open")
	note("animated")
	KV.WaitAniEvent(-3, "camera")
	note("no camera")
	KV.WaitTalkEnd()
	note("talked")
	KV.WaitUIEvent(20000)
	note("touched")
	KV.DoSubRoutineString("KV.WaitBattle() note('won')")
	note("end")
	KV.CheckPoint()
end

function sum(a, b, c) return a + b + #c end

function received(a, b, c, d)
	note(a .. "," .. b .. "," .. c .. "," .. tostring(d))
	KV.WaitTime(0)
	note("resumed")
end
