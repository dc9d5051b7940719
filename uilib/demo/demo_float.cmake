# Floating bars in kivdemo (demo_float.cpp): each script dumps the states
# it passes through, and demo_float_check.py reads the dumps (and the
# registry values the close saved) against what the user should see.
if(NOT TARGET kivdemo)
  return()
endif()
find_program(ZOR_PYTHON3 python3 REQUIRED)
set(float_check ${ZOR_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/demo_float_check.py)
set(float_out ${CMAKE_BINARY_DIR}/ui-artefacts)

# The tool bar floats (style bit 0x0001, a "KivMiniWrame:" frame with its
# close button rightmost), WM_CANCELMODE during a move leaves it floating,
# Esc during an immediate move docks it back (0x0F00, no 0x0001), a double
# click on the caption docks it back in its recent row; the close saves
# its registry values.
zor_add_command_test(NAME kivdemo_float_toolbar
  COMMAND kivdemo --profile ci-float --fresh --log ${float_out}/float_toolbar.log
          --script "float Standard 300 300$<SEMICOLON> dump ${float_out}/float_t1.json$<SEMICOLON> drag-frame Standard 40 30 cancel$<SEMICOLON> dump ${float_out}/float_t2.json$<SEMICOLON> drag-frame Standard 20 20 esc$<SEMICOLON> dump ${float_out}/float_t3.json$<SEMICOLON> float Standard 320 320$<SEMICOLON> dblclick-frame Standard$<SEMICOLON> dump ${float_out}/float_t4.json$<SEMICOLON> close"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_float_toolbar AND CMAKE_CROSSCOMPILING_EMULATOR)
  set_tests_properties(kivdemo_float_toolbar PROPERTIES FIXTURES_SETUP kivdemo_float_state)
  add_test(NAME kivdemo_float_toolbar_check
           COMMAND ${float_check} toolbar ${float_out} ${CMAKE_CROSSCOMPILING_EMULATOR} ci-float)
  set_tests_properties(kivdemo_float_toolbar_check PROPERTIES FIXTURES_REQUIRED kivdemo_float_state LABELS gui
                       TIMEOUT 120)
endif()

# A tool bar dragged a little stays docked; dragged more than 15 pixels
# out of its dock bar it floats.
zor_add_command_test(NAME kivdemo_float_drag
  COMMAND kivdemo --profile ci-float-drag --fresh --log ${float_out}/float_drag.log
          --script "drag-bar Standard 4 8$<SEMICOLON> dump ${float_out}/float_d1.json$<SEMICOLON> drag-bar Standard 0 200$<SEMICOLON> dump ${float_out}/float_d2.json$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_float_drag)
  set_tests_properties(kivdemo_float_drag PROPERTIES FIXTURES_SETUP kivdemo_float_drag_dumps)
  add_test(NAME kivdemo_float_drag_check COMMAND ${float_check} drag ${float_out})
  set_tests_properties(kivdemo_float_drag_check PROPERTIES FIXTURES_REQUIRED kivdemo_float_drag_dumps LABELS gui)
endif()

# A tool bar floating alone keeps its buttons' states up to date: the
# grid command toggled twice checks and clears its button.
zor_add_command_test(NAME kivdemo_float_toolbar_updates
  COMMAND kivdemo --profile ci-float-updates --fresh --log ${float_out}/float_updates.log
          --script "float Standard 300 300$<SEMICOLON> settled$<SEMICOLON> dump ${float_out}/float_u0.json$<SEMICOLON> cmd 32771$<SEMICOLON> handled 32771$<SEMICOLON> dump ${float_out}/float_u1.json$<SEMICOLON> cmd 32771$<SEMICOLON> handled 32771$<SEMICOLON> dump ${float_out}/float_u2.json$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_float_toolbar_updates)
  set_tests_properties(kivdemo_float_toolbar_updates PROPERTIES FIXTURES_SETUP kivdemo_float_update_dumps)
  add_test(NAME kivdemo_float_toolbar_updates_check COMMAND ${float_check} updates ${float_out})
  set_tests_properties(kivdemo_float_toolbar_updates_check PROPERTIES FIXTURES_REQUIRED kivdemo_float_update_dumps
                       LABELS gui)
endif()

# Two panes that float together: a slider dragged past either limit stops
# there, a cancelled slider drag moves nothing; both panes float, one
# frame is dragged onto the other and joins it (empty caption), hiding one shows the other's title, a
# double click docks both back and the frame goes; joined again, the frame
# dragged to the main frame's left edge docks both there and goes.
zor_add_command_test(NAME kivdemo_float_panes
  COMMAND kivdemo --profile ci-float-panes --fresh --float-panes --log ${float_out}/float_panes.log
          --script "dump ${float_out}/float_p0.json$<SEMICOLON> drag-slider 2 -2000$<SEMICOLON> dump ${float_out}/float_p1.json$<SEMICOLON> drag-slider 2 2000$<SEMICOLON> dump ${float_out}/float_p1b.json$<SEMICOLON> drag-slider 2 -2000$<SEMICOLON> drag-slider 2 40 cancel$<SEMICOLON> dump ${float_out}/float_p2.json$<SEMICOLON> float 212 700 300$<SEMICOLON> float 211 300 300$<SEMICOLON> drag-frame-to 211 790 328$<SEMICOLON> dump ${float_out}/float_p3.json$<SEMICOLON> show-bar 211 off$<SEMICOLON> dump ${float_out}/float_p4.json$<SEMICOLON> show-bar 211 on$<SEMICOLON> dblclick-frame 212$<SEMICOLON> dump ${float_out}/float_p5.json$<SEMICOLON> float 212 700 300$<SEMICOLON> float 211 300 300$<SEMICOLON> drag-frame-to 211 790 328$<SEMICOLON> drag-frame-to-edge 212 left$<SEMICOLON> dump ${float_out}/float_p6.json$<SEMICOLON> quit"
  LABELS gui TIMEOUT 120)
if(TEST kivdemo_float_panes)
  set_tests_properties(kivdemo_float_panes PROPERTIES FIXTURES_SETUP kivdemo_float_pane_dumps)
  add_test(NAME kivdemo_float_panes_check COMMAND ${float_check} panes ${float_out})
  set_tests_properties(kivdemo_float_panes_check PROPERTIES FIXTURES_REQUIRED kivdemo_float_pane_dumps LABELS gui)
endif()

# 100 rounds of float, drag, close, show and dock back, of the tool bar
# and of a docking pane, under wine's heap checks: every round ends docked,
# no heap message, and the counts of windows and GDI objects after the
# rounds are those after the first one, taken once the window system's
# cache of window DCs has room to spare (a window or object lost per round
# shows a hundredfold; the rounds take about half a second each under the
# heap checks, so more of them only made the test the suite's longest).
function(kivdemo_float_rounds kind bar)
  zor_add_command_test(NAME kivdemo_float_rounds_${kind}
    COMMAND kivdemo --profile ci-float-rounds-${kind} --fresh ${ARGN} --log ${float_out}/float_rounds_${kind}.log
            --script "float-round ${bar}$<SEMICOLON> counts mark$<SEMICOLON> float-round ${bar} 100$<SEMICOLON> counts check$<SEMICOLON> quit"
    LABELS gui TIMEOUT 300 ENV ZOR_WINEDEBUG=warn+heap)
  if(TEST kivdemo_float_rounds_${kind})
    set_tests_properties(kivdemo_float_rounds_${kind} PROPERTIES FAIL_REGULAR_EXPRESSION ":heap:")
  endif()
endfunction()
kivdemo_float_rounds(toolbar Standard)
kivdemo_float_rounds(pane 211 --float-panes)

# The system may send a setting change at any moment: rounds of the tool bar
# with one after every step leave no window or GDI object behind either
# (the hidden document tabs lay themselves out again each time).
zor_add_command_test(NAME kivdemo_float_rounds_settings
  COMMAND kivdemo --profile ci-float-rounds-settings --fresh --log ${float_out}/float_rounds_settings.log
          --script "float-round Standard 1 settings$<SEMICOLON> counts mark$<SEMICOLON> float-round Standard 20 settings$<SEMICOLON> counts check$<SEMICOLON> quit"
  LABELS gui TIMEOUT 300)
