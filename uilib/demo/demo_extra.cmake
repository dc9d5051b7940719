# kivdemo's Extra bars. The caption bar's button sends its command and a
# right click asks the frame for the bars' menu, but not in customise mode;
# the drop-down button runs its default on a short press, opens its frame
# when held (the timer fired through the verb), and a choice becomes the
# default and is posted; typing in a combo or an edit reaches the like
# button on the tabbed bar; near the bottom of the screen the frame opens
# above (the frame starts where the last run did not leave it); the
# wrappers keep their names in the registry. (A vertical bar's
# hidden windows are a window case: moving a bar between dock bars from a
# script is not steady yet.)
set(kivdemo_extra_out ${CMAKE_BINARY_DIR}/ui-artefacts)
zor_add_command_test(NAME kivdemo_extra
  COMMAND kivdemo --extra --profile ci-extra --log ${kivdemo_extra_out}/kivdemo_extra.log
          --script "move 40 40 840 640$<SEMICOLON> settled$<SEMICOLON> snap ${kivdemo_extra_out}/kivdemo_extra.png$<SEMICOLON> dump ${kivdemo_extra_out}/kivdemo_extra.json$<SEMICOLON> caption-click$<SEMICOLON> expect-log CMD 33020$<SEMICOLON> customize on$<SEMICOLON> caption-menu$<SEMICOLON> expect-no-log MSG KIVTOOLBAR_POPUPMENU*$<SEMICOLON> customize off$<SEMICOLON> caption-menu$<SEMICOLON> expect-log MSG KIVTOOLBAR_POPUPMENU*$<SEMICOLON> press Extra 2$<SEMICOLON> expect-log HOLD timing$<SEMICOLON> release Extra 2$<SEMICOLON> expect-log CMD 57600$<SEMICOLON> expect-no-log DROPDOWN*$<SEMICOLON> press Extra 2$<SEMICOLON> hold-timer$<SEMICOLON> expect-log DROPDOWN open BELOW*$<SEMICOLON> choose 2$<SEMICOLON> expect-log CMD 57603$<SEMICOLON> expect-log DEFAULT 57603 2$<SEMICOLON> type Extra 0 Cour$<SEMICOLON> expect-log LIKE 33010 Cour Cour$<SEMICOLON> type Format 3 42$<SEMICOLON> expect-log LIKE 33011 42 42$<SEMICOLON> wrappers-save$<SEMICOLON> move 100 940 900 1540$<SEMICOLON> press Extra 2$<SEMICOLON> hold-timer$<SEMICOLON> expect-log DROPDOWN open ABOVE*$<SEMICOLON> press Extra 2$<SEMICOLON> hold-timer$<SEMICOLON> expect-log DROPDOWN closed$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_extra AND CMAKE_CROSSCOMPILING_EMULATOR)
  set_tests_properties(kivdemo_extra PROPERTIES FIXTURES_SETUP kivdemo_extra_state)
  # The wrappers' caption under their own keys; the caption bar with an
  # icon is 4 + 2 x 4 + 32 high; the drop-down frame was open after the hold.
  add_test(NAME kivdemo_extra_saved_state
           COMMAND sh -c "${CMAKE_CROSSCOMPILING_EMULATOR} reg query 'HKCU\\Software\\Zor\\ci-extra\\Settings\\KivPDockingCBWrapper-211' | grep -q 'BarName.*Notes' && ${CMAKE_CROSSCOMPILING_EMULATOR} reg query 'HKCU\\Software\\Zor\\ci-extra\\Settings\\KivPDockingCBWrapper-213' | grep -q 'BarName.*Scratch' && grep -q '\"height\": 44' ${kivdemo_extra_out}/kivdemo_extra.json && grep -q '\"alignment\": 61440' ${kivdemo_extra_out}/kivdemo_extra.json")
  set_tests_properties(kivdemo_extra_saved_state PROPERTIES FIXTURES_REQUIRED kivdemo_extra_state LABELS gui TIMEOUT 120)
  # The caption bar lies across the top of the client area, under the tool
  # bars, with the panes beside it.
  add_test(NAME kivdemo_extra_caption_place
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/demo_extra_check.py layout ${kivdemo_extra_out}/kivdemo_extra.json)
  set_tests_properties(kivdemo_extra_caption_place PROPERTIES FIXTURES_REQUIRED kivdemo_extra_state LABELS gui TIMEOUT 60)
endif()

# A combo and an edit button copied with Ctrl from the Extra bar (unlocked
# for it) onto "Standard" are like buttons: whole copies (the dump, checked
# below), and typing in either reaches the others once each (SETS: the
# texts each edit was given), with no echo.
zor_add_command_test(NAME kivdemo_extra_like
  COMMAND kivdemo --extra --profile ci-extra-like --log ${kivdemo_extra_out}/kivdemo_extra_like.log
          --script "move 40 40 840 640$<SEMICOLON> settled$<SEMICOLON> unlock Extra$<SEMICOLON> customize on$<SEMICOLON> drag-button Extra 0 Standard 0 ctrl$<SEMICOLON> drag-button Extra 1 Standard 1 ctrl$<SEMICOLON> expect-log BUTTONS Extra 33010 33011 57600$<SEMICOLON> expect-log BUTTONS Standard 33010 33011 57600 57601*$<SEMICOLON> customize off$<SEMICOLON> dump ${kivdemo_extra_out}/kivdemo_extra_like.json$<SEMICOLON> type Standard 0 Cour$<SEMICOLON> expect-log LIKE 33010 Cour Cour Cour$<SEMICOLON> expect-log SETS 33010 1 1 1$<SEMICOLON> type Extra 1 42$<SEMICOLON> expect-log LIKE 33011 42 42 42$<SEMICOLON> expect-log SETS 33011 1 1 1$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_extra_like AND CMAKE_CROSSCOMPILING_EMULATOR)
  set_tests_properties(kivdemo_extra_like PROPERTIES FIXTURES_SETUP kivdemo_extra_like_state)
  add_test(NAME kivdemo_extra_like_copies
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/demo_extra_check.py like ${kivdemo_extra_out}/kivdemo_extra_like.json)
  set_tests_properties(kivdemo_extra_like_copies PROPERTIES FIXTURES_REQUIRED kivdemo_extra_like_state LABELS gui TIMEOUT 60)
endif()

# A bar of the tabbed tool bar hidden through its show operation takes its
# tab with it, and the state saved then says it is hidden ("IsVisible" 0
# under the bar's key).
zor_add_command_test(NAME kivdemo_extra_hide_tab
  COMMAND kivdemo --extra --profile ci-extra-hide --fresh --log ${kivdemo_extra_out}/kivdemo_extra_hide.log
          --script "settled$<SEMICOLON> show-bar 131 off$<SEMICOLON> dump ${kivdemo_extra_out}/kivdemo_extra_hide.json$<SEMICOLON> save$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_extra_hide_tab AND CMAKE_CROSSCOMPILING_EMULATOR)
  set_tests_properties(kivdemo_extra_hide_tab PROPERTIES FIXTURES_SETUP kivdemo_extra_hide_state)
  add_test(NAME kivdemo_extra_hide_tab_check
           COMMAND sh -c "python3 ${CMAKE_CURRENT_SOURCE_DIR}/demo_extra_check.py hidden-tab ${kivdemo_extra_out}/kivdemo_extra_hide.json && ${CMAKE_CROSSCOMPILING_EMULATOR} reg query 'HKCU\\Software\\Zor\\ci-extra-hide\\Settings\\KivPBaseControlBar-131' | grep -q 'IsVisible.*0x0'")
  set_tests_properties(kivdemo_extra_hide_tab_check PROPERTIES FIXTURES_REQUIRED kivdemo_extra_hide_state LABELS gui
                       TIMEOUT 120)
endif()
