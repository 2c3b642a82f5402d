#!/usr/bin/env bash
# Makes the training plan pictures in docs/ from the sample plan: the plan
# file is made the way a user makes one (trelvix-tool plan init + import),
# then the window test draws it on a virtual display.
# usage: scripts/plan-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target trelvix-tool trelvix_ui_tests
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tool/trelvix-tool" plan init "$work/LogPlan.mdb"
"$build/tool/trelvix-tool" plan import "$work/LogPlan.mdb" tests/data/plan/sample-plan.csv
TRELVIX_PLAN_FILE="$work/LogPlan.mdb" TRELVIX_PLAN_SCREENSHOTS="$PWD/docs" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/ui/trelvix_ui_tests" --gtest_filter='PlanScreenshot.*'
