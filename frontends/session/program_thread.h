#pragma once

// How a viewer runs the program: on a thread of its own, while the viewer's thread runs the host
// session until the program ends, with the settings the program takes and the key recording the
// settings ask for.

#include "frontends/session/host_session.h"
#include "frontends/session/host_settings.h"

// The program's exit code, once it has ended and its thread is joined; the key recording, if any, is
// written whole and closed by then.
int RunProgramInSession(HostSession& session, const HostSettings& settings);
