#pragma once

namespace kelvo {

// How the search window finds motion.
enum class MotionSearchStyle {
    BlockAreas,      // the block comparer in up to three areas, at a level from 1 to 10
    DetectorAreas,   // the same areas and levels, judged by the motion detector
    BlockRectangle,  // the block comparer in one rectangle, with a threshold from 0 to 20
};

// Which controls a program offers. Windows ask this, never which program they are in.
// A program names what it has: Features{.talkBack = true, ...}.
struct Features {
    // Live windows
    bool talkBack = false;
    bool customPtzCommands = false;
    bool secondLiveWindow = false;
    // The live window lists recorders to log in to, where else it lists messages and offers a login.
    bool serverList = false;
    // The live window offers one large pane among 7 or 12 small ones in place of the 36 split.
    bool largePaneSplits = false;
    // Live frames come over the network: the panes keep shorter queues.
    bool liveOverNetwork = false;

    // Playback
    bool smartSearch = false;
    MotionSearchStyle motionSearch = MotionSearchStyle::BlockAreas;
    bool alarmSearch = false;
    bool searchWarnsOfNoVideo = false;
    bool videoList = false;
    bool cardPlayer = false;
    int playbackChannels = 1;  // shown at once: 1, 4, 9 or 16
    bool asyncPlay = false;
    bool startsAsync = false;
    bool eventListWhileSync = false;
    bool detectionEventList = false;
    bool imageEnhancement = false;
    bool exportHoldsPlay = false;  // for a source that has one stream per channel
    bool videoFolders = false;

    // Detection set-up
    bool cameraDetections = false;  // lists what the cameras themselves run
    bool detectorSetup = false;     // adds the suite's own detectors; else only Video Loss

    // Set-up
    bool siteSetup = false;      // the site's name and location
    bool serverSetup = false;    // the servers' switches and ports
    bool storageSetup = false;   // the folders and the days to keep
    bool keepDaysSetup = false;  // the days to keep only
    bool autoLogoutSetup = false;
    bool fifthSplitButton = false;
    bool logViewer = false;
    bool programExports = false;
    bool maskSetup = false;
    bool cameraHiding = false;
    bool presetRemoval = false;
    bool outputContactSetup = false;  // whether an output is normally open or closed
};

}  // namespace kelvo
