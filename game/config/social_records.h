/*
 * Plain value records that describe themselves to a visitor. Fields hands the visitor a name and a
 * reference for each member in turn, so one template serves for reading a record as well as for
 * filling it, and the record itself needs no knowledge of JSON.
 */
#pragma once
// Remote records of the photo feed and the magnet painter. Field names are the JSON keys;
// every field starts at its zero value.

namespace game {

struct SocialFeatureValues {
    bool IsSocialFeatureActive = false;
    int SocialFeatureStartLevel = 0;
    int ShareButtonRewardedPostCount = 0;
    int FeedPostCountFridge = 0;
    int FeedPostCountMakeup = 0;
    int LevelEndPhotoTakeOfferFirstLevelIndex = 0;
    int LevelEndPhotoTakeOfferLevelFrequency = 0;
    int LevelEndPhotoTakeOfferLastShownLevelIndex = 0;
    bool ShowAdsWhenClosed = false;
    int ShowAdsClickFrequency = 0;

    // Declaring the constructor below suppresses the implicit default one, so it is asked for
    // here; it leaves the zero values in place.
    SocialFeatureValues() = default;
    // Arguments are positional and mostly neighbouring ints, so two swapped counts compile without
    // complaint. Keep the order equal to the member order, which is also the order of
    // initialisation.
    SocialFeatureValues(bool active, int startLevel, int shareButtonRewardedPostCount,
                        int feedPostCountFridge, int feedPostCountMakeup, int offerFirstLevelIndex,
                        int offerLevelFrequency, int offerLastShownLevelIndex, bool showAdsWhenClosed,
                        int showAdsClickFrequency)
        : IsSocialFeatureActive(active), SocialFeatureStartLevel(startLevel),
          ShareButtonRewardedPostCount(shareButtonRewardedPostCount),
          FeedPostCountFridge(feedPostCountFridge), FeedPostCountMakeup(feedPostCountMakeup),
          LevelEndPhotoTakeOfferFirstLevelIndex(offerFirstLevelIndex),
          LevelEndPhotoTakeOfferLevelFrequency(offerLevelFrequency),
          LevelEndPhotoTakeOfferLastShownLevelIndex(offerLastShownLevelIndex),
          ShowAdsWhenClosed(showAdsWhenClosed), ShowAdsClickFrequency(showAdsClickFrequency) {}

    // Members go out as modifiable references, so the visitor may overwrite them, and a const
    // record cannot be visited. A new member needs its own line here, or visitors pass it by and
    // it keeps its zero value.
    template <class V> void Fields(V& v) {
        v("IsSocialFeatureActive", IsSocialFeatureActive);
        v("SocialFeatureStartLevel", SocialFeatureStartLevel);
        v("ShareButtonRewardedPostCount", ShareButtonRewardedPostCount);
        v("FeedPostCountFridge", FeedPostCountFridge);
        v("FeedPostCountMakeup", FeedPostCountMakeup);
        v("LevelEndPhotoTakeOfferFirstLevelIndex", LevelEndPhotoTakeOfferFirstLevelIndex);
        v("LevelEndPhotoTakeOfferLevelFrequency", LevelEndPhotoTakeOfferLevelFrequency);
        v("LevelEndPhotoTakeOfferLastShownLevelIndex", LevelEndPhotoTakeOfferLastShownLevelIndex);
        v("ShowAdsWhenClosed", ShowAdsWhenClosed);
        v("ShowAdsClickFrequency", ShowAdsClickFrequency);
    }
};

struct PainterValues {
    bool IsActive = false;
    int FirstLevelIndex = 0;

    PainterValues() = default;
    PainterValues(bool isActive, int firstLevelIndex)
        : IsActive(isActive), FirstLevelIndex(firstLevelIndex) {}

    // The strings are the outside names: renaming a member is harmless as long as its string stays
    // the same.
    template <class V> void Fields(V& v) {
        v("IsActive", IsActive);
        v("FirstLevelIndex", FirstLevelIndex);
    }
};

} // namespace game
