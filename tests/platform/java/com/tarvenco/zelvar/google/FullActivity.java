package com.tarvenco.zelvar.google;

import java.util.HashMap;

/** Stand-in for the full-screen activity: video, store, links and analytics requests, and the answers. */
public class FullActivity {
    static {
        // The native tests name the game's library; the real activity loads it by name.
        String library = System.getProperty("tavo.native.library");
        if (library != null)
            System.load(library);
    }

    public static void checkVideo() {
        Recorder.record("checkVideo()");
    }

    public static void showVideo() {
        Recorder.record("showVideo()");
    }

    public static void getPriceList() {
        Recorder.record("getPriceList()");
    }

    public static void goToMarket(String productId) {
        Recorder.record("goToMarket(" + productId + ")");
    }

    public static void openUrl(String url) {
        Recorder.record("openUrl(" + url + ")");
    }

    public static void sendFlurryMap(String name, HashMap<String, String> params) {
        Recorder.record("sendFlurryMap(" + name + ", " + Recorder.describe(params) + ")");
    }

    public static native void watchedVideo(int code);

    public static native void InappCallback(boolean success, String productId);

    public static native void addPriceInfo(String productId, String price);

    public static native void clearPriceInfos();
}
