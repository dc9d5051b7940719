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
          --script "move 40 40 840 640$<SEMICOLON> sleep 200$<SEMICOLON> snap ${kivdemo_extra_out}/kivdemo_extra.png$<SEMICOLON> dump ${kivdemo_extra_out}/kivdemo_extra.json$<SEMICOLON> caption-click$<SEMICOLON> expect-log CMD 33020$<SEMICOLON> customize on$<SEMICOLON> caption-menu$<SEMICOLON> expect-no-log MSG KIVTOOLBAR_POPUPMENU*$<SEMICOLON> customize off$<SEMICOLON> caption-menu$<SEMICOLON> expect-log MSG KIVTOOLBAR_POPUPMENU*$<SEMICOLON> press Extra 2$<SEMICOLON> expect-log HOLD timing$<SEMICOLON> release Extra 2$<SEMICOLON> expect-log CMD 57600$<SEMICOLON> expect-no-log DROPDOWN*$<SEMICOLON> press Extra 2$<SEMICOLON> hold-timer$<SEMICOLON> expect-log DROPDOWN open BELOW*$<SEMICOLON> choose 2$<SEMICOLON> expect-log CMD 57603$<SEMICOLON> expect-log DEFAULT 57603 2$<SEMICOLON> type Extra 0 Cour$<SEMICOLON> expect-log LIKE 33010 Cour Cour$<SEMICOLON> type Format 3 42$<SEMICOLON> expect-log LIKE 33011 42 42$<SEMICOLON> wrappers-save$<SEMICOLON> move 100 940 900 1540$<SEMICOLON> press Extra 2$<SEMICOLON> hold-timer$<SEMICOLON> expect-log DROPDOWN open ABOVE*$<SEMICOLON> press Extra 2$<SEMICOLON> hold-timer$<SEMICOLON> expect-log DROPDOWN closed$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_extra AND CMAKE_CROSSCOMPILING_EMULATOR)
  set_tests_properties(kivdemo_extra PROPERTIES FIXTURES_SETUP kivdemo_extra_state)
  # The wrappers' caption under their own keys; the caption bar with an
  # icon is 4 + 2 x 4 + 32 high; the drop-down frame was open after the hold.
  add_test(NAME kivdemo_extra_saved_state
           COMMAND sh -c "${CMAKE_CROSSCOMPILING_EMULATOR} reg query 'HKCU\\Software\\Zor\\ci-extra\\Settings\\KivPDockingCBWrapper-211' | grep -q 'BarName.*Notes' && ${CMAKE_CROSSCOMPILING_EMULATOR} reg query 'HKCU\\Software\\Zor\\ci-extra\\Settings\\KivPDockingCBWrapper-213' | grep -q 'BarName.*Scratch' && grep -q '\"height\": 44' ${kivdemo_extra_out}/kivdemo_extra.json && grep -q '\"alignment\": 61440' ${kivdemo_extra_out}/kivdemo_extra.json")
  set_tests_properties(kivdemo_extra_saved_state PROPERTIES FIXTURES_REQUIRED kivdemo_extra_state LABELS gui TIMEOUT 120)
endif()
