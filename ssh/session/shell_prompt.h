// Finding the remote shell's prompt marker in its output. The output comes
// in chunks of any size, so a marker (or the echo of the command that set
// it) may be split between two chunks; the scanner carries what it needs
// from one chunk to the next.
#pragma once

// The prompt that the shell is given, and the commands that give it.
extern const char shell_prompt_marker[];           // ".:vor-prompt:.#"
extern const char shell_prompt_command_csh[];      // "prompt .:vor-prompt:.#\r"
extern const char shell_prompt_command_bourne[];   // "PS1=.:vor-prompt:.#\r"
extern const char shell_prompt_command_cshell[];   // "set prompt=.:vor-prompt:.#\r"

struct ShellPromptScanner {
    // Characters of the marker matched at the end of the output so far.
    int markerState;
    // The last bytes of the output, so that the text in front of a marker
    // can be looked at when the marker began in an earlier chunk.
    char history[32];
    int historyLength;
};

void shell_prompt_reset(ShellPromptScanner* scanner);

// Scans one chunk. True when the marker appears in it (completing a match
// begun in an earlier chunk counts). While skipEcho is set, a marker that is
// the tail of the echoed prompt-setting command ("PS1=" + marker, "prompt "
// + marker, "set prompt=" + marker) does not count: only the prompt itself
// does.
bool shell_detect_prompt(ShellPromptScanner* scanner, bool skipEcho, const char* data, int length);
