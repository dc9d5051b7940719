// Finding the remote shell's prompt marker in its output. The output comes
// in chunks of any size, so a marker (or the echo of the command that set
// it) may be split between two chunks; the scanner carries what it needs
// from one chunk to the next.
#pragma once

// The prompt that the shell is given, and the commands that give it. The
// Unix commands write the marker in two quoted pieces that the shell joins
// (".:vor-''prompt:.#"): the marker then shows only where the shell
// expands the prompt, never in the echo of the command, whatever a line
// editor makes of that echo (a redraw, a first key eaten by a start-up
// menu). The "prompt" command of a Windows shell takes its text as it
// stands, so it spells the marker whole.
extern const char shell_prompt_marker[];           // ".:vor-prompt:.#"
extern const char shell_prompt_command_csh[];      // "prompt .:vor-prompt:.#\r"
extern const char shell_prompt_command_bourne[];   // "PS1=.:vor-''prompt:.#\r"
extern const char shell_prompt_command_cshell[];   // "set prompt=.:vor-''prompt:.#\r"

// The line zsh's first-login menu (an account without startup files)
// ends with while it waits for one key.
extern const char shell_first_login_menu[];  // "--- Type one of the keys in parentheses ---"

struct ShellPromptScanner {
    // Characters of the marker matched at the end of the output so far.
    int markerState;
    // The last bytes of the output, so that the text in front of a marker
    // can be looked at when the marker began in an earlier chunk.
    char history[32];
    int historyLength;
    // Characters of the first-login menu's line matched so far.
    int menuState;
};

void shell_prompt_reset(ShellPromptScanner* scanner);

// Scans one chunk. True when the marker appears in it (completing a match
// begun in an earlier chunk counts). While skipEcho is set, a marker that is
// the tail of the echoed prompt-setting command ("PS1=" + marker, "prompt "
// + marker, "set prompt=" + marker) does not count: only the prompt itself
// does.
bool shell_detect_prompt(ShellPromptScanner* scanner, bool skipEcho, const char* data, int length);

// Scans one chunk for the first-login menu's line (split chunks count).
bool shell_detect_first_login_menu(ShellPromptScanner* scanner, const char* data, int length);
