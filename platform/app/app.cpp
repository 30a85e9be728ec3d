// The app room: main loop, backends and harness (being written).
