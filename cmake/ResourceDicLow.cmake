# cmake -DSRC=resourcedic.lua -DOUT=resourcedic_low.lua -P ResourceDicLow.cmake: the resource
# dictionary of low-capability devices, the full one without its rows marked
# "-- not on low devices" and with a heading of its own.
file(READ "${SRC}" text)
string(REGEX REPLACE "[^\n]*-- not on low devices\n" "" text "${text}")
string(REGEX REPLACE "^(-- [^\n]*\n)+" "" text "${text}")
file(WRITE "${OUT}"
  "-- The resource dictionary of low-capability devices: the demo uses the same files on every device.\n${text}")
