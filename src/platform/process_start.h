#pragma once

namespace velka::platform {

// A child that closes its end of a pipe gives the launcher's write an error instead of
// ending the launcher (SIGPIPE is ignored on Linux; Windows has no such signal).
void keep_broken_pipes_non_fatal();

// Where the process has no standard output of its own (a Windows window program started from
// a console), it prints into the console of the process that started it from here on. On
// Linux the streams are always inherited: nothing to do.
void attach_parent_console();

}  // namespace velka::platform
