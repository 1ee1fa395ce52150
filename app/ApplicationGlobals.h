#ifndef KV_APP_APPLICATIONGLOBALS_H
#define KV_APP_APPLICATIONGLOBALS_H

//! True while the application resumes from a pause and restarts the in-game menu music, so
//! that the sound manager plays an unchanged music again.
inline bool g_from_resume = false;

#endif
