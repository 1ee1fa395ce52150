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

function sum(a, b, c) return a + b + #c end
