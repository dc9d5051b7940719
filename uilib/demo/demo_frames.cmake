# kivdemo as the library's MDI frame (demo_frames.cpp): placement saved on
# close and restored at the next start, full screen to the monitor and back
# with the same layout, MDI tabs, Alt+letter through WM_MENUCHAR, keys with
# modifiers, a new window of a maximised child, print preview.
set(kivdemo_frames_out ${CMAKE_BINARY_DIR}/ui-artefacts)

# Moved to 100,120,700,520 and closed: the rectangle's bytes and ShowCmd 1
# are in the registry, and the next start comes back there.
zor_add_command_test(NAME kivdemo_frames_placement
  COMMAND kivdemo --profile ci-frames-place --log ${kivdemo_frames_out}/kivdemo_frames_place.log
          --script "move 100 120 700 520$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_frames_placement AND CMAKE_CROSSCOMPILING_EMULATOR)
  set_tests_properties(kivdemo_frames_placement PROPERTIES FIXTURES_SETUP kivdemo_frames_place)
  add_test(NAME kivdemo_frames_placement_saved
           COMMAND sh -c "${CMAKE_CROSSCOMPILING_EMULATOR} reg query 'HKCU\\Software\\Zor\\ci-frames-place\\Settings\\WindowPlacement' > ${kivdemo_frames_out}/kivdemo_frames_place_reg.txt && grep -qi 'MainWindowRect.*6400000078000000BC02000008020000' ${kivdemo_frames_out}/kivdemo_frames_place_reg.txt && grep -qi 'ShowCmd.*0x1' ${kivdemo_frames_out}/kivdemo_frames_place_reg.txt")
  set_tests_properties(kivdemo_frames_placement_saved PROPERTIES FIXTURES_REQUIRED kivdemo_frames_place
                       FIXTURES_SETUP kivdemo_frames_place_saved LABELS gui TIMEOUT 120)
  zor_add_command_test(NAME kivdemo_frames_placement_restored
    COMMAND kivdemo --profile ci-frames-place --log ${kivdemo_frames_out}/kivdemo_frames_restored.log
            --script "dump ${kivdemo_frames_out}/kivdemo_frames_restored.json$<SEMICOLON> quit"
    LABELS gui TIMEOUT 120)
  set_tests_properties(kivdemo_frames_placement_restored PROPERTIES FIXTURES_REQUIRED kivdemo_frames_place_saved
                       FIXTURES_SETUP kivdemo_frames_restored)
  add_test(NAME kivdemo_frames_placement_check
           COMMAND sh -c "head -c 400 ${kivdemo_frames_out}/kivdemo_frames_restored.json | grep -q '\"window\": \\[100, 120, 700, 520\\]'")
  set_tests_properties(kivdemo_frames_placement_check PROPERTIES FIXTURES_REQUIRED kivdemo_frames_restored
                       LABELS gui TIMEOUT 60)
endif()

# Full screen: the maximised child's view covers the 1280 x 1024 screen,
# the "Close Full Screen" bar floats; Escape gives every rectangle back (the
# first round settles the frame's title, which MFC updates late), the
# "Standard" bar shown again.
zor_add_command_test(NAME kivdemo_frames_fullscreen
  COMMAND kivdemo --profile ci-frames-fs --log ${kivdemo_frames_out}/kivdemo_frames_fs.log
          --script "children 1$<SEMICOLON> maximize$<SEMICOLON> fullscreen$<SEMICOLON> esc$<SEMICOLON> dump ${kivdemo_frames_out}/kivdemo_frames_fs_before.json$<SEMICOLON> fullscreen$<SEMICOLON> dump ${kivdemo_frames_out}/kivdemo_frames_fs_on.json$<SEMICOLON> snap ${kivdemo_frames_out}/kivdemo_frames_fs_on.png$<SEMICOLON> esc$<SEMICOLON> dump ${kivdemo_frames_out}/kivdemo_frames_fs_after.json$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_frames_fullscreen)
  set_tests_properties(kivdemo_frames_fullscreen PROPERTIES FIXTURES_SETUP kivdemo_frames_fs)
  add_test(NAME kivdemo_frames_fullscreen_check
           COMMAND sh -c "grep -q '\"view\": \\[0, 0, 1280, 1024\\]' ${kivdemo_frames_out}/kivdemo_frames_fs_on.json && grep -q '\"name\": \"Full Screen\"' ${kivdemo_frames_out}/kivdemo_frames_fs_on.json && cmp ${kivdemo_frames_out}/kivdemo_frames_fs_before.json ${kivdemo_frames_out}/kivdemo_frames_fs_after.json && grep -q '\"text\": \"Standard\", \"id\": 59392, \"visible\": true' ${kivdemo_frames_out}/kivdemo_frames_fs_after.json")
  set_tests_properties(kivdemo_frames_fullscreen_check PROPERTIES FIXTURES_REQUIRED kivdemo_frames_fs
                       LABELS gui TIMEOUT 60)
endif()

# Three children give three tabs (in Z order), the last opened active;
# WM_MENUCHAR for the
# "Standard" bar's About answers 0xFFFF0002 and runs it; Ctrl+N through
# the frame's keys runs New; a new window of a maximised child is
# maximised; print preview shows its bar and closes.
zor_add_command_test(NAME kivdemo_frames_mdi
  COMMAND kivdemo --profile ci-frames-mdi --log ${kivdemo_frames_out}/kivdemo_frames_mdi.log
          --script "children 3$<SEMICOLON> mditabs on$<SEMICOLON> dump ${kivdemo_frames_out}/kivdemo_frames_tabs.json$<SEMICOLON> snap ${kivdemo_frames_out}/kivdemo_frames_tabs.png$<SEMICOLON> menuchar A$<SEMICOLON> expect-log MENUCHAR FFFF0002$<SEMICOLON> expect-log CMD 57664$<SEMICOLON> sendkey 0x4E ctrl$<SEMICOLON> expect-log CMD 57600$<SEMICOLON> maximize$<SEMICOLON> cmd 57648$<SEMICOLON> handled 57648$<SEMICOLON> dump ${kivdemo_frames_out}/kivdemo_frames_new.json$<SEMICOLON> preview$<SEMICOLON> snap ${kivdemo_frames_out}/kivdemo_frames_preview.png$<SEMICOLON> preview-close$<SEMICOLON> mditabs off$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_frames_mdi)
  set_tests_properties(kivdemo_frames_mdi PROPERTIES FIXTURES_SETUP kivdemo_frames_mdi)
  add_test(NAME kivdemo_frames_mdi_check
           COMMAND sh -c "grep -q '\"tabs\": \\[\"Untitled3\", \"Untitled2\", \"Untitled1\"\\], \"activeTab\": 0' ${kivdemo_frames_out}/kivdemo_frames_tabs.json && grep -q '\"activeMaximized\": true' ${kivdemo_frames_out}/kivdemo_frames_new.json && grep -q '\"active\": \"Untitled3:2\"' ${kivdemo_frames_out}/kivdemo_frames_new.json")
  set_tests_properties(kivdemo_frames_mdi_check PROPERTIES FIXTURES_REQUIRED kivdemo_frames_mdi
                       LABELS gui TIMEOUT 60)
endif()

# The Window menu opened from the menu bar with twelve children lists nine
# of them and the windows item in place of the system's tenth entry.
zor_add_command_test(NAME kivdemo_frames_window_menu
  COMMAND kivdemo --profile ci-frames-winmenu --log ${kivdemo_frames_out}/kivdemo_frames_winmenu.log
          --script "children 12$<SEMICOLON> menu Window$<SEMICOLON> dump ${kivdemo_frames_out}/kivdemo_frames_winmenu.json$<SEMICOLON> menu-close$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_frames_window_menu)
  set_tests_properties(kivdemo_frames_window_menu PROPERTIES FIXTURES_SETUP kivdemo_frames_winmenu)
  add_test(NAME kivdemo_frames_window_menu_check
           COMMAND sh -c "grep -q '{\"id\": 65288, \"text\": \"&9 Untitled9\", \"style\": \"0\"}, {\"id\": 32805, \"text\": \"&Windows...\", \"style\": \"0\"}]' ${kivdemo_frames_out}/kivdemo_frames_winmenu.json")
  set_tests_properties(kivdemo_frames_window_menu_check PROPERTIES FIXTURES_REQUIRED kivdemo_frames_winmenu
                       LABELS gui TIMEOUT 60)
endif()

# The status bar keeps the frame's bottom edge: the "Bottom" pane docked at
# the bottom ends on its top, and so does the bottom auto-hide strip once the
# pane slides in there; nothing of the frame reaches below its top.
zor_add_command_test(NAME kivdemo_frames_status_edge
  COMMAND kivdemo --profile ci-frames-edge --fresh --panes --log ${kivdemo_frames_out}/kivdemo_frames_edge.log
          --script "edges 203$<SEMICOLON> snap ${kivdemo_frames_out}/kivdemo_frames_edge.png$<SEMICOLON> autohide 203 on$<SEMICOLON> edges strip$<SEMICOLON> snap ${kivdemo_frames_out}/kivdemo_frames_edge_strip.png$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)

# Full screen on the frame's own monitor: with an X server of its own that
# gives wine two monitors side by side (Xephyr, nested in the test's
# display), the frame moved onto the second one goes full screen there.
# Skipped, saying why, where no X server can lay two monitors apart.
if(TARGET kivdemo AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME kivdemo_frames_fullscreen_own_monitor
           COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/demo_frames_monitor.py ${CMAKE_CROSSCOMPILING_EMULATOR}
                   $<TARGET_FILE:kivdemo> ${kivdemo_frames_out}/monitors)
  set_tests_properties(kivdemo_frames_fullscreen_own_monitor PROPERTIES LABELS gui TIMEOUT 240 SKIP_RETURN_CODE 77)
endif()
